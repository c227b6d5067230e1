// Commands of the organisation directory and of the pay-sheet templates, declared as data next to their
// endpoints: what is sent (path, method, body, idempotency key), the confirmation phrase shown on success, and
// which cache prefixes are marked stale afterwards. Each is a command of the shared factory (`wireCommand`), so a
// screen runs it with `useCommand(createSite, …)`, which shows the phrase as a toast and fills the cache.
//
// Creations (customer, contract, site, post) carry the form's idempotency key, which lives as long as the form.
// Edits carry none: repeating an edit changes nothing.

import type { QueryKey } from '@tanstack/react-query';

import { queryString } from '@/shared/api/query-string';
import { wireCommand } from '@/shared/commands/wire-command';

import { checkedNorm, idSegment } from './api';
import { orgKeys } from './keys';
import type { PayrollTemplateOut, SiteTemplateIn, SiteTemplateOut, TemplateColumnsIn } from './templates';
import type {
  ContractIn,
  ContractOut,
  CustomerIn,
  CustomerOut,
  EmploymentTypeIn,
  EmploymentTypeOut,
  EmploymentTypePatch,
  LegalEntityOut,
  LegalEntityPatch,
  NormOut,
  NormOverrideIn,
  PostIn,
  PostOut,
  SiteIn,
  SiteOut,
  SitePatch,
  SiteTypeIn,
  SiteTypeOut,
  SiteTypePatch,
} from './types';

// The name of a legal entity appears on the site card, in the new-site form and in the pay-sheet header: the
// whole prefix is marked stale after any change of the directory, so all of them stay consistent.
const WHOLE_DIRECTORY: readonly QueryKey[] = [orgKeys.all];
// The columns of a pay sheet travel with its grid: refreshing only the directory would leave a grid of the old
// template next to the new caption.
const DIRECTORY_AND_PAYROLL: readonly QueryKey[] = [orgKeys.all, ['payroll']];

export const updateLegalEntity = wireCommand<{ id: string; patch: LegalEntityPatch }, LegalEntityOut>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/legal-entities/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Юрлицо сохранено',
  invalidates: WHOLE_DIRECTORY,
});

export const createCustomer = wireCommand<CustomerIn, CustomerOut>({
  describe: (body, key) => ({ path: '/api/v1/customers', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Заказчик заведён',
  invalidates: WHOLE_DIRECTORY,
});

export const createContract = wireCommand<ContractIn, ContractOut>({
  describe: (body, key) => ({ path: '/api/v1/contracts', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Договор заведён',
  invalidates: WHOLE_DIRECTORY,
});

export const createSite = wireCommand<SiteIn, SiteOut>({
  describe: (body, key) => ({ path: '/api/v1/sites', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Объект заведён',
  invalidates: WHOLE_DIRECTORY,
});

/** Also closes a site (`is_active` false): records are never deleted. */
export const updateSite = wireCommand<{ id: string; patch: SitePatch }, SiteOut>({
  describe: ({ id, patch }) => ({ path: `/api/v1/sites/${idSegment(id)}`, method: 'PATCH', body: patch }),
  successPhrase: 'Объект сохранён',
  invalidates: WHOLE_DIRECTORY,
});

/** A post changes the post list, the computed norm and the staffing of its site: the whole directory goes stale. */
export const createPost = wireCommand<{ siteId: string; post: PostIn }, PostOut>({
  describe: ({ siteId, post }, key) => ({
    path: `/api/v1/sites/${idSegment(siteId)}/posts`,
    method: 'POST',
    body: post,
    idempotencyKey: key,
  }),
  successPhrase: 'Пост заведён',
  invalidates: WHOLE_DIRECTORY,
});

export interface NormOverrideInput {
  siteId: string;
  year: number;
  month: number;
  body: NormOverrideIn;
}

/**
 * Sets (or with hours null removes) the manual norm of a month. The answer is the month's norm: it goes into the
 * cache at once, so the card shows the server's figure before the refetch completes.
 */
export const setNormOverride = wireCommand<NormOverrideInput, NormOut>({
  describe: ({ siteId, year, month, body }) => ({
    path: `/api/v1/sites/${idSegment(siteId)}/norm-override${queryString({ year, month })}`,
    method: 'PUT',
    body,
  }),
  check: checkedNorm,
  successPhrase: 'Норматив на месяц изменён',
  writes: ({ siteId, year, month }, answer) => ({ key: orgKeys.norm(siteId, year, month), data: answer }),
  invalidates: ({ siteId }) => [orgKeys.normsOfSite(siteId)],
});

export const createSiteType = wireCommand<SiteTypeIn, SiteTypeOut>({
  describe: (body) => ({ path: '/api/v1/site-types', method: 'POST', body }),
  successPhrase: 'Тип объекта сохранён',
  invalidates: WHOLE_DIRECTORY,
});

export const updateSiteType = wireCommand<{ id: string; patch: SiteTypePatch }, SiteTypeOut>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/site-types/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Тип объекта сохранён',
  invalidates: WHOLE_DIRECTORY,
});

// The people registry is split into views by employment type.
const DIRECTORY_AND_PEOPLE: readonly QueryKey[] = [orgKeys.all, ['people']];

export const createEmploymentType = wireCommand<EmploymentTypeIn, EmploymentTypeOut>({
  describe: (body) => ({ path: '/api/v1/employment-types', method: 'POST', body }),
  successPhrase: 'Тип оформления сохранён',
  invalidates: DIRECTORY_AND_PEOPLE,
});

export const updateEmploymentType = wireCommand<
  { id: string; patch: EmploymentTypePatch },
  EmploymentTypeOut
>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/employment-types/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Тип оформления сохранён',
  invalidates: DIRECTORY_AND_PEOPLE,
});

export const setTemplateColumns = wireCommand<
  { templateId: string; body: TemplateColumnsIn },
  PayrollTemplateOut
>({
  describe: ({ templateId, body }) => ({
    path: `/api/v1/payroll/templates/${idSegment(templateId)}/columns`,
    method: 'PUT',
    body,
  }),
  successPhrase: 'Колонки шаблона сохранены',
  invalidates: DIRECTORY_AND_PAYROLL,
});

export const setSiteTemplate = wireCommand<{ siteId: string; body: SiteTemplateIn }, SiteTemplateOut>({
  describe: ({ siteId, body }) => ({
    path: `/api/v1/payroll/sites/${idSegment(siteId)}/template`,
    method: 'PUT',
    body,
  }),
  successPhrase: 'Шаблон объекта сохранён',
  invalidates: DIRECTORY_AND_PAYROLL,
});
