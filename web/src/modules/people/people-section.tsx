import { useQuery } from '@tanstack/react-query';
import { SearchX } from 'lucide-react';
import { useMemo, type ReactNode } from 'react';
import { Link } from 'react-router';

import type { SectionScreenProps } from '@/app/section-screens';
import { usePanels } from '@/layout/panels/use-panels';
import { DetailPane, SectionScreen } from '@/layout/panes/detail-pane';
import { useSession } from '@/shared/auth/use-session';
import { employeesQuery, employmentViewsQuery } from '@/shared/people/queries';
import type { PeopleView } from '@/shared/people/types';
import { can } from '@/shared/rbac/permissions';
import { useSearchState } from '@/shared/routing/use-search-state';
import { EmptyState } from '@/shared/ui/empty-state';

import { EmployeeCard, type CardRights } from './card/employee-card';
import {
  ALL_VIEW_HREF,
  isNarrowed,
  NEW_EMPLOYEE_PANEL_ID,
  parseViewSlug,
  PEOPLE_PANELS,
  queryFromRoute,
} from './model/route';
import { listIsComplete, registryComposition, rowsOfView } from './model/rules';
import { registerPeoplePanels } from './panels';
import { NobodySelected, СоставРеестра } from './registry/registry-composition';
import { RegistryList } from './registry/registry-list';

import './people.css';

registerPeoplePanels();

const VIEW_CODE = 'core.employee.view';
const EDIT_CODE = 'core.employee.edit';
const RATE_EDIT_CODE = 'core.rate.edit';

/**
 * The people section: "/people/employees" (the whole registry), "/people/type-none" and "/people/type-{id}"
 * (slices by employment type), each with the card of the person named by the address.
 */
export function PeopleSection({ view: slug, rowId }: SectionScreenProps) {
  const view = useMemo(() => parseViewSlug(slug), [slug]);
  if (view === null) return <UnknownView slug={slug} />;
  return (
    <>
      <h1 className="visually-hidden">Реестр людей</h1>
      <PeopleScreen view={view} rowId={rowId} />
    </>
  );
}

function UnknownView({ slug }: { slug: string }) {
  return (
    <div className="people-unknown">
      <EmptyState
        icon={SearchX}
        title={`Представления «${slug}» в разделе «Люди» нет`}
        description="В разделе весь реестр и срезы по типу оформления. Похоже, ссылка устарела или в ней опечатка."
        action={
          <Link to={ALL_VIEW_HREF} className="people-link">
            К реестру людей
          </Link>
        }
      />
    </div>
  );
}

function PeopleScreen({ view, rowId }: { view: PeopleView; rowId: string | undefined }) {
  const { permissions } = useSession();
  const { state: search } = useSearchState();
  const rights: CardRights = {
    edit: can(permissions, EDIT_CODE),
    editRate: can(permissions, RATE_EDIT_CODE),
  };
  const card =
    rowId === undefined ? null : (
      <EmployeeCard key={rowId} id={rowId} view={view} search={search} rights={rights} />
    );

  // A guard opens his own record by the payslip right alone: there is no registry for him to see.
  if (!can(permissions, VIEW_CODE)) {
    return <SectionScreen>{card ?? <DetailPane>{null}</DetailPane>}</SectionScreen>;
  }
  return <Registry view={view} rowId={rowId} rights={rights} card={card} />;
}

interface RegistryProps {
  view: PeopleView;
  rowId: string | undefined;
  rights: CardRights;
  card: ReactNode;
}

function Registry({ view, rowId, rights, card }: RegistryProps) {
  const { state: search } = useSearchState();
  const { openPanel } = usePanels();
  const query = useMemo(() => queryFromRoute(view, search), [view, search]);
  // The list and the right column read the same entry: one request for both.
  const list = useQuery(employeesQuery(query));
  const views = useQuery(employmentViewsQuery());

  const onCreate = rights.edit
    ? () => {
        openPanel({ view: PEOPLE_PANELS.newEmployee, id: NEW_EMPLOYEE_PANEL_ID });
      }
    : undefined;

  let right = card;
  if (right === null) {
    const rows = list.data === undefined ? [] : rowsOfView(view, list.data.items);
    const composition = registryComposition(rows, listIsComplete(list.data));
    right = (
      <DetailPane>
        {composition === null ? (
          <NobodySelected onCreate={onCreate} />
        ) : (
          <СоставРеестра
            composition={composition}
            narrowed={isNarrowed(view, search)}
            view={view}
            search={search}
            onCreate={onCreate}
          />
        )}
      </DetailPane>
    );
  }

  return (
    <SectionScreen
      list={
        <RegistryList
          view={view}
          search={search}
          rowId={rowId}
          query={query}
          list={list}
          views={views}
          canEdit={rights.edit}
        />
      }
    >
      {right}
    </SectionScreen>
  );
}
