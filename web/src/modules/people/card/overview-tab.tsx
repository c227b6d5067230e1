import { useDuplicateWarning } from '@/shared/people/queries';
import type { EmployeeOut, PeopleView } from '@/shared/people/types';

import { FieldGroup } from '../components/field-row';
import { siteFilterHref } from '../model/route';
import { DUPLICATE_CARD_NOTE } from '../model/rules';
import { DuplicateNotice } from './duplicate-notice';
import { employmentRows, moneyRows, whoRows } from './overview-rows';

import '../people.css';

/** Who the person is, how he is employed and where he works, and what money stands between him and us. */
export function OverviewTab({ employee, view }: { employee: EmployeeOut; view: PeopleView }) {
  // Stored by the creation wizard: the server sends the report once, with the created record.
  const duplicate = useDuplicateWarning(employee.id);
  return (
    <div className="people-tab">
      <DuplicateNotice report={duplicate.data} closingNote={DUPLICATE_CARD_NOTE} />
      <FieldGroup title="Кто это" rows={whoRows(employee)} />
      <FieldGroup
        title="Как оформлен и где работает"
        rows={employmentRows(employee, (siteId) => siteFilterHref(view, siteId))}
      />
      <FieldGroup title="Деньги и обязательства" rows={moneyRows(employee)} />
    </div>
  );
}
